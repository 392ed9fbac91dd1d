// WholeNumber

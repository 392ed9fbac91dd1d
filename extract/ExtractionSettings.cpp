// ExtractionSettings

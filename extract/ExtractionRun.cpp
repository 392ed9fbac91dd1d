// ExtractionRun

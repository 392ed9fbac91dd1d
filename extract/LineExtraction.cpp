// LineExtraction

"""Command-line checks and plain-data views of LDF and NCF files read by quillane and marvessa."""

// Placeholder translation unit for a subsystem folder with no sources yet.

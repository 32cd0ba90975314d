// Placeholder until the data layer exists.

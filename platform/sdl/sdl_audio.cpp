// SDL sound device (placeholder until it lands).

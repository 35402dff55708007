"""Stand-in for the harbex host package (only what the native core calls)."""

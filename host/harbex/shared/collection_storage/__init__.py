"""Collection storage settings (stand-in)."""

"""Credential storage of the host (stand-in)."""

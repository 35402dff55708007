"""Skill services (stand-in)."""

"""Skill domain: errors (stand-in)."""

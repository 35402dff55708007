"""MCP tools of the host (stand-in)."""

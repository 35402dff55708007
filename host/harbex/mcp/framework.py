"""The MCP server framework (stand-in for the platform's, which is not on
this machine): only what the host's MCP server and the tool-permission
middleware use.

- ``Middleware``: base of server middlewares; the hooks ``on_list_tools`` and
  ``on_call_tool`` take ``(context, call_next)`` and by default pass on.
- ``MiddlewareContext``: what a hook gets; ``message`` is the request
  (``message.name`` and ``message.arguments`` for a tool call).
- ``Tool``: a listing entry with ``name`` and ``description``.
- ``ToolError``: a tool call's failure, reported to the client as that
  call's error with its message.
- ``MCPServer``: tools registered by name, a middleware chain, and
  ``list_tools`` / ``call_tool`` running the chain.
"""
from __future__ import annotations

import dataclasses
import inspect
from typing import Any, Awaitable, Callable, Dict, List, Optional


class ToolError(Exception):
    """A tool call failed; the message is what the client is told."""


@dataclasses.dataclass
class Tool:
    name: str
    description: str = ""


@dataclasses.dataclass
class ToolCall:
    name: str
    arguments: Dict[str, Any] = dataclasses.field(default_factory=dict)


@dataclasses.dataclass
class ListTools:
    pass


@dataclasses.dataclass
class MiddlewareContext:
    message: Any
    method: str = ""


class Middleware:
    async def on_list_tools(self, context, call_next):
        return await call_next(context)

    async def on_call_tool(self, context, call_next):
        return await call_next(context)


class MCPServer:
    def __init__(self, name: str = "harbex"):
        self.name = name
        self._tools: Dict[str, Callable[..., Any]] = {}
        self._middleware: List[Middleware] = []

    def tool(self, fn: Callable[..., Any] = None, *, name: Optional[str] = None):
        def register(f):
            self._tools[name or f.__name__] = f
            return f

        return register(fn) if fn is not None else register

    def add_middleware(self, middleware: Middleware) -> None:
        self._middleware.append(middleware)

    def _chain(self, hook: str, last: Callable[[MiddlewareContext], Awaitable[Any]]):
        handler = last
        for mw in reversed(self._middleware):
            method = getattr(mw, hook)

            def make(method=method, nxt=handler):
                return lambda ctx: method(ctx, nxt)

            handler = make()
        return handler

    async def list_tools(self) -> List[Tool]:
        async def listing(_ctx):
            return [Tool(n, (inspect.getdoc(f) or "").split("\n")[0]) for n, f in self._tools.items()]

        return await self._chain("on_list_tools", listing)(MiddlewareContext(ListTools(), "tools/list"))

    async def call_tool(self, name: str, arguments: Optional[dict] = None) -> Any:
        async def run(ctx):
            fn = self._tools.get(ctx.message.name)
            if fn is None:
                raise ToolError(f"Unknown tool: {ctx.message.name}")
            result = fn(**ctx.message.arguments)
            return await result if inspect.isawaitable(result) else result

        context = MiddlewareContext(ToolCall(name, dict(arguments or {})), "tools/call")
        return await self._chain("on_call_tool", run)(context)

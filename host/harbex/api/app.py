"""The host's REST application (stand-in): the seller-data routes of
harbex.api.mirabond, and the scheduler of the serving loop closed when the
application stops."""
from __future__ import annotations

from fastapi import FastAPI


def create_app() -> FastAPI:
    from harbex.api import mirabond

    app = FastAPI(title="harbex")
    app.include_router(mirabond.router)

    @app.on_event("shutdown")
    async def close_scheduler():
        from harbex.mirabond.services import daventh

        await daventh.get_daventh().close()

    return app

"""Account login, fetch and session events (stand-in), written to the
queue store's `mirabond_account_events` table."""
from __future__ import annotations


def _masked(username: str) -> str:
    if not username:
        return ""
    return username[:2] + "***"


def _code(error) -> str:
    return str(getattr(error, "code", None) or type(error).__name__)


class MirabondAccountEventRecorder:
    def __init__(self, store=None):
        self.store = store

    def _write(self, **event):
        if self.store is not None:
            self.store.record_account_event(**event)

    def record_account_fetch_failure(self, error=None, next_action=None):
        self._write(event_type="account_fetch_failed", error_code=_code(error), next_action=next_action)

    def record_login_failure(self, account=None, job_id=None, worker_key=None, assignment_generation=None,
                             execution_mode=None, login_stage=None, error=None, duration_ms=None,
                             failover_count=None, next_action=None):
        from harbex.mirabond.services.account_pool import mirabond_account_key

        self._write(
            event_type="login_failed",
            account_key=mirabond_account_key(account) if account is not None else None,
            account_name=getattr(account, "name", None),
            masked_username=_masked(getattr(account, "username", "")),
            job_id=job_id,
            error_code=_code(error),
            next_action=next_action,
            detail={"worker_key": worker_key, "assignment_generation": assignment_generation,
                    "execution_mode": execution_mode, "login_stage": login_stage,
                    "duration_ms": duration_ms, "failover_count": failover_count},
        )

    def record_session_state_payload(self, account, payload):
        from harbex.mirabond.services.account_pool import mirabond_account_key

        if not isinstance(payload, dict):
            raise TypeError("payload must be a dict")
        state = str(payload.get("state") or "unknown")
        self._write(
            event_type="session_" + state,
            account_key=mirabond_account_key(account),
            account_name=account.name,
            masked_username=_masked(account.username),
            detail=payload,
        )

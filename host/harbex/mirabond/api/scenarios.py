"""The seller-data scenario catalogue (stand-in).

The scripted executor (harbex.mirabond.services.api_manager) runs each
scenario by its name: `store_sales` and `listing_analysis` write rows,
`auth_failure` is refused by the remote (HTTP 401), `session_expired` fails
with an expired session, `slow` outlasts any sensible time-out, and
`unsafe_write` fails authentication but may not be replayed.
"""
from __future__ import annotations

import dataclasses


@dataclasses.dataclass(frozen=True)
class MirabondScenario:
    name: str
    title: str
    replay_safe: bool = True


SCENARIOS = {
    s.name: s
    for s in (
        MirabondScenario("store_sales", "店铺销售数据"),
        MirabondScenario("listing_analysis", "Listing 分析"),
        MirabondScenario("auth_failure", "远端拒绝登录的场景"),
        MirabondScenario("session_expired", "会话过期的场景"),
        MirabondScenario("slow", "超时的场景"),
        MirabondScenario("unsafe_write", "不可重放的写入场景", replay_safe=False),
    )
}


def get_scenario(name: str) -> MirabondScenario:
    try:
        return SCENARIOS[name]
    except (KeyError, TypeError):
        raise ValueError(f"未知的米拉邦场景：{name}") from None


def list_scenarios() -> list:
    return [dataclasses.asdict(s) for s in SCENARIOS.values()]

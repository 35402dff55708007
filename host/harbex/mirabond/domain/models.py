"""Seller-data request and result records (stand-in)."""
from __future__ import annotations

import dataclasses
from typing import Any, Optional


@dataclasses.dataclass(frozen=True)
class MirabondScenarioRequest:
    scenario: str
    site: str = ""
    period: str = ""
    job_id: str = ""
    output_dir: str = ""
    mode: str = ""
    export_format: str = "json"
    attempt_output_dir: str = ""
    params: dict = dataclasses.field(default_factory=dict, hash=False, compare=False)

    def to_dict(self) -> dict:
        return dataclasses.asdict(self)

    @classmethod
    def from_dict(cls, record: dict) -> "MirabondScenarioRequest":
        names = {f.name for f in dataclasses.fields(cls)}
        return cls(**{k: v for k, v in record.items() if k in names})


@dataclasses.dataclass(frozen=True)
class MirabondExport:
    format: str
    filename: str
    json_data: Optional[dict] = None

    def to_dict(self) -> dict:
        return dataclasses.asdict(self)


@dataclasses.dataclass(frozen=True)
class MirabondScenarioResult:
    result_path: str
    row_count: int
    export: Optional[Any] = None

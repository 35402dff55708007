"""Errors of the host's Rufus feature (stand-in)."""
from __future__ import annotations

from typing import Any, Mapping, Optional


class RufusReportUploadError(Exception):
    """The report was written but its upload failed.

    ``path`` is the local report file, which stays on disk; ``upload_error``
    the publisher's details record (type, code, http_status, business_code,
    message), already free of credentials.
    """

    code = "RUFUS_REPORT_UPLOAD_FAILED"

    def __init__(self, path: Any, upload_error: Optional[Mapping[str, Any]] = None):
        self.path = path
        self.upload_error = dict(upload_error or {})
        message = self.upload_error.get("message") or "上传失败"
        super().__init__(f"Rufus 报告已生成但上传失败：{message}")

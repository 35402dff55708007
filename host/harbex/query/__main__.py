"""The host's two query commands (stand-in), for trying questions on the
sample catalogue:

    python -m harbex.query plan <question…>   (also: kestrun)     the model contract
    python -m harbex.query flow <question…>   (also: query_flow)  plan and run: the flow result

Both print JSON. ``flow`` runs the plan on the embedded sample query service
below ``--base-dir`` (default: the host's configuration folder); a
query-service refusal inside the result is also reported on standard error,
with exit status 1. A failure of the planner or the service is one line on
standard error, with exit status 2: no question ever prints a traceback.
A reader that closes the pipe early (``| head``) ends the command quietly
with status 141, as a Unix tool stopped by SIGPIPE ends (128 + 13), so that
``set -o pipefail`` sees what it sees of ``cat``: the output was not all read.
"""
from __future__ import annotations

import argparse
import json
import os
import pathlib
import sys
from typing import Any, Iterator, List, Optional

from harbex import config

PLAN = ("plan", "kestrun")
FLOW = ("flow", "query_flow")


def _order(text: str) -> dict:
    field, _, direction = text.partition(":")
    if not field or direction.lower() not in ("", "asc", "desc"):
        raise argparse.ArgumentTypeError("order is FIELD, FIELD:asc or FIELD:desc")
    return {"field": field, "desc": direction.lower() == "desc"}


def _parser() -> argparse.ArgumentParser:
    parser = argparse.ArgumentParser(prog="harbex-query", description="Plan, or plan and run, a Chinese data question.")
    parser.add_argument("command", choices=PLAN + FLOW)
    parser.add_argument("question", nargs="+", help="the question, as written")
    parser.add_argument("--email", default="demo@example.com", help="the account's e-mail")
    parser.add_argument("--base-dir", default=None, help="cache and sample-database folder")
    parser.add_argument("--field", action="append", default=[], help="a field the user names (repeatable)")
    parser.add_argument("--top-n", type=int, default=None, help="largest number of dataset candidates (plan)")
    parser.add_argument("--limit", type=int, default=None, help="row limit (flow)")
    parser.add_argument("--offset", type=int, default=None, help="paging offset (flow)")
    parser.add_argument("--order-by", type=_order, action="append", default=None, help="FIELD[:asc|desc] (flow)")
    parser.add_argument("--result-dir", default=None, help="write the full result there, keep a preview (flow)")
    return parser


def _results(flow_result: Any) -> Iterator[Any]:
    if not isinstance(flow_result, dict):
        return
    if "result" in flow_result:
        yield flow_result["result"]
    for item in flow_result.get("currency_results") or []:
        if isinstance(item, dict) and isinstance(item.get("result"), dict):
            yield item["result"].get("result")


def main(argv: Optional[List[str]] = None) -> int:
    args = _parser().parse_args(argv)
    from harbex.query.services import feyward
    from harbex.query.services.manager import QueryManager
    from harbex.query.services.planner import entry

    base_dir = str(pathlib.Path(args.base_dir) if args.base_dir else config.CONFIG_DIR)
    question = " ".join(args.question)
    try:
        qm = QueryManager(base_dir=base_dir)
        if args.command in PLAN:
            out = entry.run_plan(question, user_email=args.email, base_dir=base_dir, requested_fields=args.field,
                                 top_n=args.top_n, query_manager=qm)
        else:
            out = entry.run_flow(question, user_email=args.email, base_dir=base_dir, requested_fields=args.field,
                                 limit=args.limit, order_by=args.order_by, offset=args.offset,
                                 result_dir=args.result_dir, query_manager=qm)
        text = json.dumps(out, ensure_ascii=False, indent=1, default=str)
    except Exception as exc:  # one line for the operator, never a traceback
        print(f"本次规划或取数失败（{type(exc).__name__}）：{exc}", file=sys.stderr)
        return 2
    try:
        print(text)
        sys.stdout.flush()
    except BrokenPipeError:
        # Nothing more reaches the reader: stdout goes to /dev/null, so that
        # the interpreter's own flush at exit has nothing left to fail on.
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, sys.stdout.fileno())
        os.close(devnull)
        return 141
    status = 0
    for result in _results(out):
        error = feyward.extract_inner_result_error(result)
        if error is not None:
            print(f"取数服务拒绝了查询：{error['code']} {error['message']}", file=sys.stderr)
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())

"""The embedded query service of the host stand-in: a SQLite database of
deterministic sample rows for every dataset of the sample catalogue, and the
engine that runs query templates on it.

The database is one file, ``query_sample/sample.sqlite3`` below the query
manager's base folder, made on first use. Every normal dataset of the
catalogue gets a table of a few thousand rows over the last ``SAMPLE_DAYS``
complete Beijing days (the newest row is yesterday, which the answers declare
as ``data_as_of``); every permission component gets the distinct values of
its columns. A dataset's month and week fields (``month_id``, 月份, such
as ``2026-12``; ``week_id``, 周, the ISO 8601 week such as ``2026-W52``) are
worked out from each row's ``date_id``, never drawn. The rows are drawn from a fixed seed, so a database made on the
same day is the same everywhere. A database whose newest day is older than
yesterday, or that an older generator made, is made again (into a temporary
file that replaces the old one), so relative windows such as 上个月 always
find rows.

Queries are parameterised SQL. Identifiers (tables, columns, the formula
expressions of formula metrics) come only from the catalogue; what a
template names is looked up there and refused when it is not found, and
every value of a template is bound as a parameter. A refusal is the engine's
answer inside a successful envelope (``result.success`` false with
``error.code``, ``error.message`` and ``error.details.errors``), never an
exception.

Amounts are stored in the service's base currency, CNY (``BASE_CURRENCY``),
and are never added across currencies. A template without
``globalCurrency`` gets them in CNY; one with it gets them converted by the
service's own rates (``CNY_PER_UNIT``). Either way the answer declares the
currency in ``meta.currency`` and, per returned amount column, in
``meta.amount_currencies`` (alias -> code). An original-currency amount (a
field with a ``currency_field`` in the catalogue) stays in the currency of
its row: it is aggregated only within a grouping by that currency field
(``meta.amount_currencies`` then names the alias of the currency column as
``{"per_row_field": alias}``), and a SUM, AVG, MIN or MAX of it without that
grouping is refused (``CROSS_CURRENCY_AGGREGATION``).

Formula metrics are computed in floating point and rounded to two decimal
places, or to the ``decimal_places`` the catalogue gives the field.

``dataComparison`` is accepted and not evaluated: the answer carries no
comparison columns.
"""
from __future__ import annotations

import datetime
import hashlib
import os
import pathlib
import random
import re
import sqlite3
import tempfile
from typing import Any, Dict, List, Optional, Sequence, Tuple

GENERATOR_VERSION = 3
# Seeds the sample rows; kept apart from the generator version so that a new
# generator leaves every drawn value as it was.
SEED_VERSION = 1
SAMPLE_DAYS = 180
ROWS_PER_DAY = 20
DEFAULT_PAGE = 1000
MAX_LIMIT = 500000
DB_FOLDER = "query_sample"
DB_NAME = "sample.sqlite3"

_BEIJING = datetime.timezone(datetime.timedelta(hours=8))

BASE_CURRENCY = "CNY"
# The service's own exchange rates: CNY per unit of each currency.
CNY_PER_UNIT = {"CNY": 1.0, "USD": 7.2, "EUR": 7.8, "GBP": 9.1, "JPY": 0.048, "CAD": 5.3}
# Metrics that are amounts (stored in CNY, converted for a global currency).
MONEY_FIELDS = frozenset({"price", "gross_profit", "advertising_fee", "ad_spend", "ad_sales", "cpc"})
AGGREGATIONS = {"SUM": "SUM", "AVG": "AVG", "MIN": "MIN", "MAX": "MAX", "COUNT": "COUNT"}
COMPARISONS = {">=": ">=", "<=": "<=", ">": ">", "<": "<", "=": "=", "!=": "!="}
LIST_OPERATORS = {"in": "IN", "not_in": "NOT IN"}

# ------------------------------------------------------------------ sample values

STORES = (  # channel, country, currency, platform, department, team
    ("HX-US-01", "美国", "USD", "Amazon-SC", "一部", "一部-A组"),
    ("HX-US-02", "美国", "USD", "Amazon-VC", "一部", "一部-B组"),
    ("HX-UK-01", "英国", "GBP", "Amazon-SC", "二部", "二部-A组"),
    ("HX-DE-01", "德国", "EUR", "Amazon-SC", "二部", "二部-B组"),
    ("HX-JP-01", "日本", "JPY", "Amazon-SC", "三部", "三部-A组"),
    ("GK-CA-01", "加拿大", "CAD", "Walmart", "项目九部", "项目九部-A组"),
    ("GK-US-03", "美国", "USD", "Walmart", "项目九部", "项目九部-B组"),
    ("TT-US-01", "美国", "USD", "TikTok", "十二部", "十二部-A组"),
    ("TM-US-01", "美国", "USD", "Temu", "十二部", "十二部-B组"),
    ("QA-US-01", "美国", "USD", "Amazon-SC", "测试部", "测试部-A组"),
)
CHANNEL_TYPES = {"Amazon-SC": "自营店铺", "Amazon-VC": "供应商", "Walmart": "自营店铺", "TikTok": "内容电商",
                 "Temu": "托管店铺"}
LARGE_TEAMS = {"一部": "北美大组", "二部": "欧洲大组", "三部": "日本大组", "项目九部": "北美大组", "十二部": "新兴平台大组",
               "测试部": "测试大组"}
PRODUCTS = (  # company SKU, brand, unit price in CNY, product word
    ("ED-1001", "柯洛森", 189.0, "蓝牙耳机"),
    ("ED-1002", "柯洛森", 259.0, "降噪耳机"),
    ("ED-2001", "星遥", 99.0, "手机支架"),
    ("ED-2002", "星遥", 129.0, "车载充电器"),
    ("ED-3001", "北岸", 329.0, "户外水壶"),
    ("ED-3002", "北岸", 459.0, "露营灯"),
    ("ED-4001", "Aurora", 219.0, "智能台灯"),
    ("ED-4002", "Aurora", 599.0, "空气净化器"),
)
SELLERS = {"一部": ("张伟", "李娜"), "二部": ("王芳", "刘洋"), "三部": ("陈静",), "项目九部": ("杨磊", "赵敏"),
           "十二部": ("孙丽", "周杰"), "测试部": ("测试员",)}
DEVELOPERS = ("赵强", "钱进", "吴倩")
WAREHOUSES = {"美国": "美西FBA仓", "加拿大": "加拿大FBA仓", "英国": "英国FBA仓", "德国": "德国FBA仓", "日本": "日本FBA仓"}
AD_STORES = tuple(s for s in STORES if s[3] in ("Amazon-SC", "Amazon-VC"))


def _sell_sku(store: Tuple, product: Tuple) -> str:
    return f"{store[0]}-{product[0][3:]}"


_ASIN_ALPHABET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"


def _asin(product: Tuple) -> str:
    """A fixed ASIN per product in the real shape: B0 and eight upper-case letters or digits."""
    digest = hashlib.sha256(f"harbex-sample-asin:{product[0]}".encode("ascii")).digest()
    return "B0" + "".join(_ASIN_ALPHABET[b % len(_ASIN_ALPHABET)] for b in digest[:8])


# ------------------------------------------------------------------ the catalogue


class Dataset:
    """One dataset of the catalogue as the engine sees it: its table, its
    columns (stored fields), formula metrics and default conditions."""

    def __init__(self, entry: Dict[str, Any]):
        self.alias = entry["dataset_alias"]
        self.table_id = int(entry["table_id"])
        self.table = f"t_{self.table_id}"
        self.category = entry.get("dataset_category")
        self.columns: List[str] = []
        self.formulas: Dict[str, str] = {}
        self.decimals: Dict[str, int] = {}
        # Original-currency amounts: field -> the field holding each row's currency.
        self.currency_fields: Dict[str, str] = {}
        self.snapshots: set = set()
        self.defaults: List[Tuple[str, str, Any]] = []
        for field in entry.get("fields") or []:
            name = field.get("field_name")
            if not isinstance(name, str) or not _IDENTIFIER.fullmatch(name):
                continue
            expression = field.get("summary_expression")
            if str(field.get("has_formula_config")) == "1" and isinstance(expression, str) and expression:
                self.formulas[name] = expression
                places = field.get("decimal_places")
                self.decimals[name] = places if isinstance(places, int) and not isinstance(places, bool) else 2
            else:
                self.columns.append(name)
            currency_field = field.get("currency_field")
            if isinstance(currency_field, str) and _IDENTIFIER.fullmatch(currency_field):
                self.currency_fields[name] = currency_field
            if str(field.get("snapshot_metric")) == "1":
                self.snapshots.add(name)
            config = field.get("filter_config")
            if isinstance(config, dict) and config.get("enum_value"):
                self.defaults.append((name, str(config.get("operator") or "in"), list(config["enum_value"])))
        self.links = [link for link in entry.get("select_columns") or [] if isinstance(link, dict)]


_IDENTIFIER = re.compile(r"[a-z_][a-z0-9_]*")
_FORMULA_TOKEN = re.compile(r"\s*(?:(sum|nullif|avg|min|max|count)\s*\(|([a-z_][a-z0-9_]*)|(\d+(?:\.\d+)?)|([()+\-*/,]))")


def _formula_sql(expression: str, columns: Sequence[str], decimals: int) -> str:
    """The catalogue's summary expression as SQL: only aggregate calls, the
    dataset's own columns, numbers and arithmetic; anything else is refused.
    Every aggregate is taken as a real number, so no division truncates, and
    the result is rounded to the given decimal places."""
    out, pos = [], 0
    opened: List[bool] = []  # per open parenthesis: whether it opened an aggregate
    while pos < len(expression):
        if expression[pos:].strip() == "":
            break
        match = _FORMULA_TOKEN.match(expression, pos)
        if not match:
            raise ValueError(f"unsupported summary expression: {expression!r}")
        call, name, number, symbol = match.groups()
        if call:
            out.append("(1.0 * " + call.upper() + "(")
            opened.append(True)
        elif symbol == "(":
            out.append("(")
            opened.append(False)
        elif symbol == ")":
            if not opened:
                raise ValueError(f"unbalanced summary expression: {expression!r}")
            out.append("))" if opened.pop() else ")")
        elif name:
            if name not in columns:
                raise ValueError(f"summary expression names an unknown column: {name!r}")
            out.append(f'"{name}"')
        else:
            out.append(number or symbol)
        pos = match.end()
    if opened:
        raise ValueError(f"unbalanced summary expression: {expression!r}")
    return f"ROUND({' '.join(out)}, {int(decimals)})"


class Catalogue:
    def __init__(self, payload: Dict[str, Any]):
        entries = [d for d in payload.get("datasets") or [] if isinstance(d, dict)]
        self.datasets = [Dataset(entry) for entry in entries]
        self.by_table_id = {d.table_id: d for d in self.datasets}
        by_alias = {d.alias: d for d in self.datasets}
        # A permission component without field rows takes its columns from the
        # links that point at it.
        for dataset in self.datasets:
            for link in dataset.links:
                component = by_alias.get(link.get("component_dataset_alias"))
                column = link.get("column_name")
                if (component is not None and isinstance(column, str) and _IDENTIFIER.fullmatch(column)
                        and column not in component.columns and column not in component.formulas):
                    component.columns.append(column)
        # The default conditions of the linked components apply to the
        # datasets that select their column.
        self.inherited: Dict[str, List[Tuple[str, str, Any]]] = {}
        for dataset in self.datasets:
            inherited = []
            for link in dataset.links:
                component = by_alias.get(link.get("component_dataset_alias"))
                if component is None:
                    continue
                for field, operator, values in component.defaults:
                    if field == link.get("column_name") and field in dataset.columns:
                        inherited.append((field, operator, values))
            self.inherited[dataset.alias] = inherited
        for dataset in self.datasets:
            for name, expression in dataset.formulas.items():
                dataset.formulas[name] = _formula_sql(expression, dataset.columns, dataset.decimals[name])

    def defaults_of(self, dataset: Dataset) -> List[Tuple[str, str, Any]]:
        seen, out = set(), []
        for condition in dataset.defaults + self.inherited.get(dataset.alias, []):
            key = (condition[0], condition[1], tuple(condition[2]))
            if key not in seen:
                seen.add(key)
                out.append(condition)
        return out


# ------------------------------------------------------------------ sample rows


def beijing_today() -> datetime.date:
    return datetime.datetime.now(_BEIJING).date()


def _money(value: float) -> float:
    return round(value, 2)


def month_of(day: datetime.date) -> str:
    """The calendar month of a day, as the catalogue's 月份 holds it: 2026-12."""
    return f"{day.year:04d}-{day.month:02d}"


def week_of(day: datetime.date) -> str:
    """The ISO 8601 week of a day, as the catalogue's 周 holds it: 2026-W52.
    The year is the week's own (the days of 2027-01-01 to 01-03 are in
    2026-W53), so every week is one value and the values sort by time."""
    year, week, _ = day.isocalendar()
    return f"{year:04d}-W{week:02d}"


def _fact_row(columns: Sequence[str], day: datetime.date, rng: random.Random, stores: Sequence[Tuple]) -> Dict[str, Any]:
    store = rng.choice(stores)
    channel, country, currency, platform, dept, team = store
    product = rng.choice(PRODUCTS)
    qty = rng.randint(1, 40)
    orders = max(1, qty - rng.randint(0, qty // 3))
    sales = _money(qty * product[2] * rng.uniform(0.85, 1.15))
    profit = _money(sales * rng.uniform(0.12, 0.38))
    ad_fee = _money(sales * rng.uniform(0.03, 0.15))
    clicks = rng.randint(20, 900)
    ad_orders = rng.randint(0, max(1, clicks // 15))
    ad_sales = _money(ad_orders * product[2] * rng.uniform(0.9, 1.1))
    available = rng.randint(0, 2500)
    values = {
        "date_id": day.isoformat(),
        "month_id": month_of(day),
        "week_id": week_of(day),
        "create_time": f"{day.isoformat()} {rng.randint(0, 23):02d}:{rng.randint(0, 59):02d}:{rng.randint(0, 59):02d}",
        "dept_name": dept,
        "channel_name": channel,
        "country_name": country,
        "brand_name": product[1],
        "platform_name": platform,
        "team_name": team,
        "team_username": rng.choice(SELLERS[dept]),
        "develop_username": rng.choice(DEVELOPERS),
        "sell_sku": _sell_sku(store, product),
        "ed_sku": product[0],
        "currency": currency,
        "price": sales,
        "price_original": _money(sales / CNY_PER_UNIT[currency]),
        "order_qty": qty,
        "orders": orders,
        "gross_profit": profit,
        "advertising_fee": ad_fee,
        "inventory_qty": available,
        "warehouse_name": WAREHOUSES[country],
        "pmc_code": "PMC-" + product[0][3:5],
        "available_qty": available,
        "inbound_qty": rng.randint(0, 800),
        "inventory_age_days": rng.randint(5, 240),
        "sales_qty_30d": rng.randint(0, 1200),
        "campaign_name": f"SP-{product[3]}-{rng.choice(('自动', '手动', '品牌'))}",
        "ad_group_name": f"{product[3]}-{rng.choice(('核心词', '长尾词', '竞品词'))}",
        "asin": _asin(product),
        "ad_spend": ad_fee,
        "impressions": clicks * rng.randint(20, 60),
        "clicks": clicks,
        "ad_orders": ad_orders,
        "ad_sales": ad_sales,
        "channel_type": CHANNEL_TYPES[platform],
        "large_team_name": LARGE_TEAMS[dept],
    }
    return {column: values.get(column) for column in columns}


def _component_values(column: str) -> List[Any]:
    """Every value a permission component grants for one column."""
    fixed = {
        "dept_name": sorted({s[4] for s in STORES}),
        "channel_name": [s[0] for s in STORES],
        "country_name": sorted({s[1] for s in STORES}),
        "platform_name": sorted({s[3] for s in STORES}),
        "team_name": [s[5] for s in STORES],
        "brand_name": sorted({p[1] for p in PRODUCTS}),
        "sell_sku": [_sell_sku(s, p) for s in STORES for p in PRODUCTS],
        "ed_sku": [p[0] for p in PRODUCTS],
    }
    return fixed.get(column, [])


def _component_rows(dataset: Dataset) -> List[Dict[str, Any]]:
    columns = dataset.columns
    if "channel_name" in columns:
        return [{"channel_name": s[0], "channel_type": CHANNEL_TYPES[s[3]]} for s in STORES]
    if "team_name" in columns:
        return [{"team_name": s[5], "large_team_name": LARGE_TEAMS[s[4]]} for s in STORES]
    if "sell_sku" in columns or "ed_sku" in columns:
        return [{"sell_sku": _sell_sku(s, p), "ed_sku": p[0]} for s in STORES for p in PRODUCTS]
    if not columns:
        return []
    return [{columns[0]: value} for value in _component_values(columns[0])]


def _create(path: pathlib.Path, catalogue: Catalogue, last_day: datetime.date) -> None:
    path.parent.mkdir(parents=True, exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=path.parent, prefix=".sample_", suffix=".tmp")
    os.close(fd)
    try:
        conn = sqlite3.connect(tmp)
        try:
            with conn:
                conn.execute("CREATE TABLE sample_meta (key TEXT PRIMARY KEY, value TEXT)")
                conn.executemany("INSERT INTO sample_meta VALUES (?, ?)",
                                 [("generator_version", str(GENERATOR_VERSION)), ("last_day", last_day.isoformat())])
                for dataset in catalogue.datasets:
                    if not dataset.columns:
                        continue
                    column_sql = ", ".join(f'"{c}"' for c in dataset.columns)
                    conn.execute(f'CREATE TABLE "{dataset.table}" ({column_sql})')
                    if dataset.category == "query_component":
                        rows = _component_rows(dataset)
                    else:
                        rng = random.Random(f"harbex-sample:{dataset.alias}:{SEED_VERSION}")
                        stores = AD_STORES if "campaign_name" in dataset.columns else STORES
                        rows = []
                        for back in range(SAMPLE_DAYS - 1, -1, -1):
                            day = last_day - datetime.timedelta(days=back)
                            rows.extend(_fact_row(dataset.columns, day, rng, stores) for _ in range(ROWS_PER_DAY))
                    marks = ", ".join("?" for _ in dataset.columns)
                    conn.executemany(f'INSERT INTO "{dataset.table}" VALUES ({marks})',
                                     [tuple(row.get(c) for c in dataset.columns) for row in rows])
        finally:
            conn.close()
        os.replace(tmp, path)
    except BaseException:
        try:
            os.unlink(tmp)
        except OSError:
            pass
        raise


def _current(path: pathlib.Path, last_day: datetime.date) -> bool:
    if not path.is_file():
        return False
    try:
        conn = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
        try:
            meta = dict(conn.execute("SELECT key, value FROM sample_meta").fetchall())
        finally:
            conn.close()
    except sqlite3.Error:
        return False
    return meta.get("generator_version") == str(GENERATOR_VERSION) and meta.get("last_day", "") >= last_day.isoformat()


def ensure_database(base_dir: pathlib.Path, catalogue: Catalogue) -> Tuple[pathlib.Path, str]:
    """The database file below base_dir, made or renewed when needed, and its newest day."""
    path = pathlib.Path(base_dir) / DB_FOLDER / DB_NAME
    last_day = beijing_today() - datetime.timedelta(days=1)
    if not _current(path, last_day):
        _create(path, catalogue, last_day)
    conn = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    try:
        (stored_last,) = conn.execute("SELECT value FROM sample_meta WHERE key = 'last_day'").fetchone()
    finally:
        conn.close()
    return path, stored_last


# ------------------------------------------------------------------ the engine


class Refusal(Exception):
    """A query the engine refuses; becomes the inner failure of the answer."""

    def __init__(self, code: str, message: str, errors: List[Dict[str, str]]):
        super().__init__(message)
        self.code, self.message, self.errors = code, message, errors


def _invalid(field: str, message: str) -> Refusal:
    return Refusal("VALIDATION_ERROR", "请求参数验证失败", [{"field": field, "message": message}])


def _is_scalar(value: Any) -> bool:
    return isinstance(value, (str, int, float)) and not isinstance(value, bool)


def _whole(value: Any, field: str, low: int, high: Optional[int]) -> int:
    if isinstance(value, bool) or not isinstance(value, int):
        raise _invalid(field, "Input should be a valid integer")
    if value < low:
        raise _invalid(field, f"Input should be greater than or equal to {low}")
    if high is not None and value > high:
        raise _invalid(field, f"Input should be less than or equal to {high}")
    return value


def _table_id(value: Any) -> int:
    if isinstance(value, bool):
        raise _invalid("body.query.tableId", "Input should be a valid integer")
    if isinstance(value, int):
        return value
    if isinstance(value, str) and value.strip().isdigit():
        return int(value.strip())
    raise _invalid("body.query.tableId", "Input should be a valid integer")


def _entries(template: Dict[str, Any], key: str) -> List[Dict[str, Any]]:
    value = template.get(key)
    if value is None:
        return []
    if not isinstance(value, list) or not all(isinstance(entry, dict) for entry in value):
        raise _invalid(f"body.query.{key}", "Input should be a valid list of objects")
    return value


class Query:
    """One template, checked against the catalogue and turned into SQL."""

    def __init__(self, catalogue: Catalogue, template: Dict[str, Any]):
        table_id = _table_id(template.get("tableId"))
        dataset = catalogue.by_table_id.get(table_id)
        if dataset is None or not dataset.columns:
            raise Refusal("DATASET_NOT_FOUND", "数据集不存在或无权访问",
                          [{"field": "body.query.tableId", "message": f"unknown table {table_id}"}])
        self.dataset = dataset
        self.params: List[Any] = []
        self.currency = None
        currency = template.get("globalCurrency")
        if currency is not None:
            if not isinstance(currency, str) or currency.strip().upper() not in CNY_PER_UNIT:
                raise _invalid("body.query.globalCurrency", "unsupported currency")
            self.currency = currency.strip().upper()

        self.aliases: List[str] = []
        self.select: List[str] = []
        self.group: List[str] = []
        # Returned amount column (alias) -> its currency code, or
        # {"per_row_field": alias of the column holding each row's currency}.
        self.amount_currencies: Dict[str, Any] = {}
        dimension_alias: Dict[str, str] = {}
        for i, entry in enumerate(_entries(template, "dimensions")):
            column = self._column(entry.get("field"), f"body.query.dimensions.{i}.field")
            self._add_alias(entry, column, f"body.query.dimensions.{i}.alias")
            dimension_alias.setdefault(column, self.aliases[-1])
            self.select.append(f'"{column}"')
            self.group.append(f'"{column}"')
        for i, entry in enumerate(_entries(template, "metrics")):
            where = f"body.query.metrics.{i}"
            name = entry.get("field")
            if isinstance(name, str) and name in dataset.formulas:
                if "aggregation" in entry and entry["aggregation"] is not None:
                    raise _invalid(f"{where}.aggregation", "a formula metric takes no aggregation")
                expression, function = dataset.formulas[name], None
            else:
                column = self._column(name, f"{where}.field")
                aggregation = entry.get("aggregation")
                if aggregation is None:
                    function = "SUM"
                elif isinstance(aggregation, str) and aggregation in AGGREGATIONS:
                    function = AGGREGATIONS[aggregation]
                else:
                    raise _invalid(f"{where}.aggregation", "unsupported aggregation")
                expression = f'{function}("{column}")'
                currency_field = dataset.currency_fields.get(column)
                if currency_field is not None and function != "COUNT" and currency_field not in dimension_alias:
                    raise Refusal("CROSS_CURRENCY_AGGREGATION",
                                  f"原币金额 {column} 不能跨币种汇总：请按币种字段 {currency_field} 分组，或改用本位币金额",
                                  [{"field": f"{where}.field",
                                    "message": f"original-currency amount {column!r} aggregated without a grouping "
                                               f"by {currency_field!r}"}])
            self._add_alias(entry, name, f"{where}.alias")
            self.select.append(expression)
            alias = self.aliases[-1]
            if function != "COUNT" and name in MONEY_FIELDS:
                self.amount_currencies[alias] = self.currency or BASE_CURRENCY
            elif function != "COUNT" and name in dataset.currency_fields:
                self.amount_currencies[alias] = {"per_row_field": dimension_alias[dataset.currency_fields[name]]}

        conditions: List[str] = []
        for field, operator, values in catalogue.defaults_of(dataset):
            marks = ", ".join("?" for _ in values)
            if operator.replace("_", " ").strip().lower() in ("not in", "!="):
                conditions.append(f'("{field}" IS NULL OR "{field}" NOT IN ({marks}))')
            else:
                conditions.append(f'"{field}" IN ({marks})')
            self.params.extend(values)
        for i, entry in enumerate(_entries(template, "filters")):
            where = f"body.query.filters.{i}"
            column = self._column(entry.get("field"), f"{where}.field")
            operator, value = entry.get("operator"), entry.get("value")
            if isinstance(operator, str) and operator in COMPARISONS:
                if not _is_scalar(value):
                    raise _invalid(f"{where}.value", "Input should be a text or a number")
                conditions.append(f'"{column}" {COMPARISONS[operator]} ?')
                self.params.append(value)
            elif isinstance(operator, str) and operator in LIST_OPERATORS:
                if not isinstance(value, list) or not value or not all(_is_scalar(v) for v in value):
                    raise _invalid(f"{where}.value", "Input should be a non-empty list of texts or numbers")
                marks = ", ".join("?" for _ in value)
                conditions.append(f'"{column}" {LIST_OPERATORS[operator]} ({marks})')
                self.params.extend(value)
            else:
                raise _invalid(f"{where}.operator", "unsupported operator")
        self.where = (" WHERE " + " AND ".join(conditions)) if conditions else ""

        self.order: List[str] = []
        for i, entry in enumerate(_entries(template, "orderBy")):
            alias = entry.get("field")
            if not isinstance(alias, str) or alias not in self.aliases:
                raise _invalid(f"body.query.orderBy.{i}.field", "order field is not a selected column")
            position = self.aliases.index(alias) + 1
            self.order.append(f"{position} {'DESC' if entry.get('desc') is True else 'ASC'}")
        limit = template.get("limit")
        self.limit = DEFAULT_PAGE if limit is None else _whole(limit, "body.query.limit", 1, MAX_LIMIT)
        offset = template.get("offset")
        self.offset = 0 if offset is None else _whole(offset, "body.query.offset", 0, None)
        if not self.select:
            raise _invalid("body.query", "a query needs at least one dimension or metric")

    def _column(self, name: Any, where: str) -> str:
        if not isinstance(name, str) or name not in self.dataset.columns:
            raise Refusal("FIELD_NOT_FOUND", "字段不存在或无权访问",
                          [{"field": where, "message": f"unknown field {name!r}" if isinstance(name, str)
                            else "Input should be a valid string"}])
        # The catalogue's own text, never the template's.
        return self.dataset.columns[self.dataset.columns.index(name)]

    def _add_alias(self, entry: Dict[str, Any], field: str, where: str) -> None:
        alias = entry.get("alias", field)
        if not isinstance(alias, str) or not alias or alias in self.aliases:
            raise _invalid(where, "alias must be a text, unique in the query")
        self.aliases.append(alias)

    def source(self) -> Tuple[str, List[Any]]:
        """The dataset's rows with amounts in the requested currency."""
        if self.currency is None or self.currency == "CNY":
            return f'"{self.dataset.table}"', []
        parts = [f'"{c}" / ? AS "{c}"' if c in MONEY_FIELDS else f'"{c}"' for c in self.dataset.columns]
        params = [CNY_PER_UNIT[self.currency] for c in self.dataset.columns if c in MONEY_FIELDS]
        return f'(SELECT {", ".join(parts)} FROM "{self.dataset.table}")', params

    def run(self, conn: sqlite3.Connection) -> Tuple[List[Dict[str, Any]], int]:
        source, source_params = self.source()
        grouped = (f"SELECT {', '.join(self.select)} FROM {source}{self.where}"
                   + (f" GROUP BY {', '.join(self.group)}" if self.group else ""))
        params = source_params + self.params
        (total,) = conn.execute(f"SELECT COUNT(*) FROM ({grouped})", params).fetchone()
        order = f" ORDER BY {', '.join(self.order)}" if self.order else ""
        cursor = conn.execute(f"{grouped}{order} LIMIT ? OFFSET ?", params + [self.limit, self.offset])
        rows = [dict(zip(self.aliases, (_output(v) for v in row))) for row in cursor.fetchall()]
        return rows, total


def _output(value: Any) -> Any:
    return round(value, 4) if isinstance(value, float) else value

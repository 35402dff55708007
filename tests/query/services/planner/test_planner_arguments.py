"""A missing adapter, a host table that is not a list of records, and a
folder name the file system cannot hold are refused with errors that name
the argument, or the table and the row."""
import pytest

from fixtures.kestrun_sample import SampleEnum
from harbex.query.services.manager import load_sample_catalogue
from harbex.query.services.planner import entry, fenwise, kestrun, ulmacre
from harbex.query.services.planner.metadata_adapter import MetadataAdapter

QUESTION = "近7天各渠道销售额"

ENTRIES = {
    "build_model_kestrun": lambda a: kestrun.build_model_kestrun(a, QUESTION, enum_fn=SampleEnum(),
                                                                 refresh_fn=lambda: None),
    "build_kestrun": lambda a: kestrun.build_kestrun(a, QUESTION),
    "build_guidance": lambda a: fenwise.build_guidance(a, "ds_order_sales", query=QUESTION),
    "load_authorized_cards": lambda a: ulmacre.load_authorized_cards(a),
}


@pytest.mark.parametrize("name", ENTRIES)
@pytest.mark.parametrize("adapter", [None, object()], ids=["None", "object"])
def test_an_adapter_that_is_none_is_refused_by_name(name, adapter):
    with pytest.raises(TypeError) as refused:
        ENTRIES[name](adapter)
    assert str(refused.value) == (f"{name}() argument 'adapter' must be a metadata adapter, "
                                  f"not {type(adapter).__name__}")


class OneBadTable(MetadataAdapter):
    def __init__(self, table, spoil):
        super().__init__(load_sample_catalogue())
        self.table, self.spoil = table, spoil

    def _rows(self, table, rows):
        return self.spoil(rows) if table == self.table else rows

    def datasets_rows(self):
        return self._rows("datasets_rows", super().datasets_rows())

    def fields_rows(self):
        return self._rows("fields_rows", super().fields_rows())

    def select_columns_rows(self):
        return self._rows("select_columns_rows", super().select_columns_rows())


def _replace_row(value):
    def spoil(rows):
        rows[2] = value
        return rows
    return spoil


SPOILS = [
    (_replace_row("oops"), "{table} row 2 must be a dict, not str"),
    (_replace_row(["dataset_alias", "ds_instant"]), "{table} row 2 must be a dict, not list"),
    (lambda rows: "rows", "{table} must give a list of dicts, not str"),
]


@pytest.mark.parametrize("name", ENTRIES)
@pytest.mark.parametrize("table", ["datasets_rows", "fields_rows", "select_columns_rows"])
@pytest.mark.parametrize("spoil,message", SPOILS, ids=["str_row", "list_row", "no_list"])
def test_a_table_that_is_not_a_list_of_records_names_the_table_and_the_row(name, table, spoil, message):
    with pytest.raises(TypeError, match="^" + message.format(table=table) + "$"):
        ENTRIES[name](OneBadTable(table, spoil))


@pytest.mark.parametrize("keyword", ["result_dir", "base_dir"])
def test_a_folder_holding_a_nul_is_named(keyword, tmp_path):
    folders = {"base_dir": str(tmp_path), keyword: str(tmp_path) + "/a\x00b"}
    with pytest.raises(ValueError, match=f"^{keyword} holds a NUL character at position "):
        entry.run_flow(QUESTION, user_email="ops@example.com", **folders)

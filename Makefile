# Front door: make (build), make test, make demo, make bench.
BUILD      ?= build
JOBS       ?= $(shell nproc)
PYTHON     ?= /usr/bin/python3
TESTS      ?= tests
PYTHONPATH := $(CURDIR)/$(BUILD)/python:$(CURDIR)/$(BUILD)/testing
HARBEX_BUILD := $(BUILD)
export PYTHONPATH HARBEX_BUILD
# Progress lines only: no "Entering directory" from the makes CMake runs.
MAKEFLAGS += --no-print-directory

.PHONY: all bootstrap configure build test test-py310 demo bench clean py310 install wheel

all: build

bootstrap:
	@bash scripts/bootstrap

$(BUILD)/CMakeCache.txt:
	@bash scripts/bootstrap
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DPython_EXECUTABLE=$(PYTHON) >/dev/null

configure: $(BUILD)/CMakeCache.txt

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: bootstrap build
	@$(PYTHON) -m pytest -q -n $(JOBS) $(PYTEST_ARGS) $(TESTS)

demo: build
	@$(PYTHON) scripts/demo.py
	@for d in scripts/demo_*.py; do $(PYTHON) $$d || exit 1; done

# Every module's shared object, its stub and the py.typed marker, at their
# dotted paths under SITE (a site-packages folder; by default the
# interpreter's purelib). The host stand-in is not installed.
install: build
	@cmake --install $(BUILD) $(if $(SITE),--prefix $(SITE))

# The same files as a wheel, build/dist/harbex_native-<version>-<tags>.whl,
# with the distribution's metadata: pip installs it beside the host package
# (pip install build/dist/*.whl), lists it and removes it (pip uninstall
# harbex-native). The version is the project's, in CMakeLists.txt.
wheel: build
	@cmake --build $(BUILD) --target harbex_wheel

bench: build
	@for b in bench/*.py; do echo "== $$b"; $(PYTHON) $$b; done

# Builds every module against the host's Python 3.10 (when present) and
# imports each one: a smoke check only.
py310:
	@bash scripts/py310-smoke

# The same build, then the whole suite on that interpreter.
test-py310:
	@bash scripts/py310-test

clean:
	rm -rf $(BUILD) build-py310

// Everything a module needs from the runtime.
#pragma once

#include "rt/calls.hpp"
#include "rt/clock.hpp"
#include "rt/controls.hpp"
#include "rt/digest.hpp"
#include "rt/errors.hpp"
#include "rt/imports.hpp"
#include "rt/json.hpp"
#include "rt/log.hpp"
#include "rt/py.hpp"
#include "rt/regex.hpp"
#include "rt/scrub.hpp"
#include "rt/shell.hpp"
#include "rt/text.hpp"

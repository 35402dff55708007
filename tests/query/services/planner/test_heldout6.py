"""The sixth held-out set (heldout6_cases), written after the work on the
planner by someone who read neither its code nor the other sets and kept
from everyone who worked on the planner until the figure was taken, at a
Sunday, the real day, the day after Thanksgiving, the day after New Year's
Day and a leap day: the checks of heldout_checks, with the wrong answers it
found pinned in WRONG_ANSWERS. `python3 heldout6_cases.py -v` reports the
counts, every needless ask and every wrong answer."""
import heldout_checks

globals().update(heldout_checks.checks("heldout6_cases", "DAYS6"))

"""The fourth held-out set (heldout4_cases), written after the work on the
planner by someone who read neither its code nor the other sets, at a
Sunday, the real day, the day after Thanksgiving, the day after New Year's
Day and a leap day: the checks of heldout_checks. `python3
heldout4_cases.py -v` reports the counts, every needless ask and every
wrong answer."""
import heldout_checks

globals().update(heldout_checks.checks("heldout4_cases", "DAYS4"))

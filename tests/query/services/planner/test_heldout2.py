"""The second held-out set (heldout2_cases) at a year's, a quarter's and a
month's first days, the real day and a leap day: the checks of
heldout_checks. `python3 heldout2_cases.py -v` reports the counts and every
needless ask."""
import heldout_checks

globals().update(heldout_checks.checks("heldout2_cases", "DAYS"))

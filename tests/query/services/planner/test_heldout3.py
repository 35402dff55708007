"""The third held-out set (heldout3_cases) at a Sunday, the day of writing,
the day after Thanksgiving, the day after New Year's Day and a leap day: the
checks of heldout_checks. `python3 heldout3_cases.py -v` reports the counts
and every needless ask."""
import heldout_checks

globals().update(heldout_checks.checks("heldout3_cases", "DAYS3"))

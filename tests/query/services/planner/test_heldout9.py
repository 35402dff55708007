"""The ninth held-out set (heldout9_cases), written by someone who read
neither the planner's code nor the other sets, in eight voices no earlier
set used, at a Sunday, the real day, the day after Thanksgiving, the day
after New Year's Day and a leap day: the checks of heldout_checks, with its
needless asks pinned in NEEDLESS_ASKS and its wrong answer in WRONG_ANSWERS.
`python3 heldout9_cases.py -v` reports the counts, every needless ask and
every wrong answer."""
import heldout_checks

globals().update(heldout_checks.checks("heldout9_cases", "DAYS9"))

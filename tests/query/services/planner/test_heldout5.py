"""The fifth held-out set (heldout5_cases), written by someone who read
neither the planner's code nor the other sets and then worked on as a
development set, at a Sunday, the real day, the day after Thanksgiving, the
day after New Year's Day and a leap day: the checks of heldout_checks.
`python3 heldout5_cases.py -v` reports the counts, every needless ask and
every wrong answer."""
import heldout_checks

globals().update(heldout_checks.checks("heldout5_cases", "DAYS5"))

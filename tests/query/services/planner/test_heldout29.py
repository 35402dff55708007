"""The twenty-ninth held-out set (heldout29_cases), written after the work on
the planner by someone who read neither its code nor the other sets' planner
work and kept from everyone who worked on the planner until its raw figure
was taken, at a Sunday, the real day, the day after Thanksgiving, the day
after New Year's Day and a leap day: the checks of heldout_checks, with its
needless asks pinned in NEEDLESS_ASKS and the wrong answers not mended yet in
WRONG_ANSWERS. Half A holds the everyday voices, half B new ones;
`python3 heldout29_cases.py -v` reports the counts per half, every needless
ask and every wrong answer."""
import heldout_checks

globals().update(heldout_checks.checks("heldout29_cases", "DAYS29"))

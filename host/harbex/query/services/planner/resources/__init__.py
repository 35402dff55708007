"""Package resources of the planner: the intent rules (intent_rules.json)."""

"""Builders for Rallybrawl's committed content (models, clips, sounds) and their checks."""

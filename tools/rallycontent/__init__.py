"""Builders for Rallybrawl's committed content (models, clips, sounds, contact sheet)."""

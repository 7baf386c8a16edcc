"""Contact sheet: each candidate from the front and the side, then guard, punch, kick and knocked down."""
from . import fk, raster

CANDIDATES = ("Emmerich", "Marisol", "Osgood", "Dunmere")
CELL_W, CELL_H = 180, 250
SCALE = 100.0  # pixels per metre


def _pose(clip_name, t=None):
    clip = fk.load_clip(clip_name)
    return clip, fk.clip_pose(clip, clip.get("strike", {}).get("peak", 0) if t is None else t)


def build(path):
    views = [("front", None, 180), ("side", None, 90), ("guard", ("idle 0", 0.0), 120), ("punch", ("fist 0", None), 90),
             ("kick", ("nearkick 0", None), 90), ("down", ("die 0", None), 90)]
    cv = raster.Canvas(CELL_W * len(views), CELL_H * len(CANDIDATES), bg=(0.78, 0.84, 0.9))
    for r, name in enumerate(CANDIDATES):
        model = fk.load_model(name)
        for c, (label, clip_ref, yaw) in enumerate(views):
            pose, centre = None, [0, 0.95, 0]
            if clip_ref:
                clip, pose = _pose(*clip_ref) if clip_ref[1] is not None else _pose(clip_ref[0])
                if clip_ref[0].startswith("die"):
                    pose = fk.clip_pose(clip, clip["length"])
                    centre = [0, 0.75, -0.75]
                elif label in ("punch", "kick"):
                    centre = [0, 0.95, 0.6]
            shade = 0.74 + 0.04 * ((r + c) % 2)
            cv.fill_rect(c * CELL_W, r * CELL_H, (c + 1) * CELL_W, (r + 1) * CELL_H, (shade, shade + 0.05, shade + 0.1))
            cv.fill_rect(c * CELL_W, r * CELL_H + 212, (c + 1) * CELL_W, (r + 1) * CELL_H, (0.3, 0.5, 0.25))
            tris = raster.model_triangles(model, pose=pose)
            raster.render(cv, tris, (c * CELL_W, r * CELL_H, CELL_W, CELL_H), yaw, centre, SCALE, pitch=8)
    cv.save_png(path)

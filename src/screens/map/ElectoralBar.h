#pragma once
// Scene data of the map's electoral-college bar: a dark plate in the gap between the two party
// plates along the top edge, with the Republicans' votes at its left end, the Democrats' at its
// right, the bar between them and its mark at the middle labelled with the votes that win.
namespace rb {
class GameObject;
class Scene;
}  // namespace rb
class ElectoralBarScript;
class GameSession;

// The bar on `canvas`, on an object of its own that carries the script; the plate is "ElectoralBar".
ElectoralBarScript& addElectoralBar(rb::Scene& scene, rb::GameObject& canvas, GameSession& session);

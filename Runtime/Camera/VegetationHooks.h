#pragma once
// Brings the tree billboard and wind managers up with the player and hooks
// the billboards' facing vectors into every camera render (callback list
// 21); the player's clean-up takes them down again.
class Camera;

void RegisterVegetationModule();
// The billboard manager's part of one camera render.
void TreeBillboardsCameraRender(Camera* camera);

#pragma once
// The canvas renderer's three stream natives: a UIVertex list split into
// channel lists, the trivial index list of a split, and a vertex list
// assembled from channel lists through an index list.
void RegisterVertexStreamBindings();

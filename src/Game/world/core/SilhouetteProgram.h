#pragma once

class CShaderProgram;

// The shader program "Silhouette" that entity overlays and target highlights
// draw with: looked up once and kept, and looked up again only when the
// shader manager has loaded or cleared its programs since (a kept pointer
// would dangle then). Never null. Main thread.
CShaderProgram* GetSilhouetteProgram();

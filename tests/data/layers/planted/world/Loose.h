#pragma once
// Planted: a file of the world in no sub-folder.

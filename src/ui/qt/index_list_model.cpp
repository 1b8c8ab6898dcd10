// The Qt adapter of the index list (written next).

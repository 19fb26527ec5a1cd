// layer ui

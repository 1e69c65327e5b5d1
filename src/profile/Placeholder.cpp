namespace lr::profile {}

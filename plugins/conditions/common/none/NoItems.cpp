// Stands for the items of a module that has none of its own yet.

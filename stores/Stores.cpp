// The observable stores of this layer live in their own files beside this one.

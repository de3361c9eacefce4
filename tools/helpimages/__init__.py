"""Drawing of the program's built-in pictures: the emblem and the hint screenshots."""

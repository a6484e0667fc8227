# Reference for the perspective correction: reads lines "sx0 sy0 ... sx3 sy3 dx0 dy0 ... dx3 dy3 x y"
# (corners in the order top-left, top-right, bottom-right, bottom-left) and writes "u v" per line,
# mapped by scikit-image's projective transform estimated from the four point pairs.
import sys

import numpy as np
from skimage.transform import ProjectiveTransform

with open(sys.argv[1]) as source, open(sys.argv[2], "w") as out:
    for line in source:
        values = [float(v) for v in line.split()]
        if len(values) != 18:
            continue
        src = np.array(values[0:8]).reshape(4, 2)
        dst = np.array(values[8:16]).reshape(4, 2)
        transform = ProjectiveTransform()
        if not transform.estimate(src, dst):
            out.write("nan nan\n")
            continue
        u, v = transform(np.array([[values[16], values[17]]]))[0]
        out.write("%.9g %.9g\n" % (u, v))

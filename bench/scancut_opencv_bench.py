#!/usr/bin/python3
"""Times python3-opencv straightening a synthetic 12-megapixel photo of an A4 sheet to A4 at 72 dots
per inch (perspective transform, linear warp) and writing it as JPEG, as Reru2Ziv's OK does, and
writes "seconds width height" to the answer file. Exit status 2 when OpenCV or numpy is missing."""
import os
import sys
import time

try:
    import cv2
    import numpy as np
except ImportError:
    sys.exit(2)

photo = np.zeros((3000, 4000, 3), np.uint8)
photo[:, :, 1] = 128
width, height = 595, 842
source = np.float32([[900, 200], [3100, 260], [3180, 2850], [820, 2790]])
target = np.float32([[0, 0], [width, 0], [width, height], [0, height]])
path = sys.argv[1] + '.jpg'
start = time.perf_counter()
transform = cv2.getPerspectiveTransform(source, target)
out = np.zeros((height, width, 3), np.uint8)
out = cv2.warpPerspective(photo, transform, (width, height), out, cv2.INTER_LINEAR, cv2.BORDER_CONSTANT, 0)
cv2.imwrite(path, out)
seconds = time.perf_counter() - start
os.remove(path)
with open(sys.argv[1], 'w') as answer:
    answer.write('%.9f %d %d\n' % (seconds, out.shape[1], out.shape[0]))

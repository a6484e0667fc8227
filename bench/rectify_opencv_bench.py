#!/usr/bin/python3
"""Times python3-opencv rectifying a synthetic 8.5 x 11 inch scan at 300 pixels per inch with the
same calls as the program (perspective transform, linear warp into a black target) and writes
"seconds width height" to the answer file. Exit status 2 when OpenCV or numpy is missing."""
import sys
import time

try:
    import cv2
    import numpy as np
except ImportError:
    sys.exit(2)

width, height = 2550, 3300
scan = np.zeros((height + 200, width + 200, 3), np.uint8)
scan[:, :, 1] = 128
source = np.float32([[130, 90], [2660, 120], [2690, 3420], [100, 3390]])
target = np.float32([[0, 0], [width, 0], [width, height], [0, height]])
start = time.perf_counter()
transform = cv2.getPerspectiveTransform(source, target)
out = np.zeros((height, width, 3), np.uint8)
out = cv2.warpPerspective(scan, transform, (width, height), out, cv2.INTER_LINEAR, cv2.BORDER_CONSTANT, 0)
seconds = time.perf_counter() - start
with open(sys.argv[1], 'w') as answer:
    answer.write('%.9f %d %d\n' % (seconds, out.shape[1], out.shape[0]))

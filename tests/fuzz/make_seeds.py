#!/usr/bin/env python3
# Writes the generated pictures of the fuzz seed corpus: tests/fuzz/corpus/bmp (BMP files) and
# tests/fuzz/corpus/paste (the same as clipboard blocks). Run from the repository root.
import struct, os
root='tests/fuzz/corpus'
def stride(w): return ((w*8+31)//32)*4
def info(w,h,comp=0,clr=0,bits=8,size=40,sizeimg=None):
    if sizeimg is None: sizeimg=stride(w)*abs(h)
    return struct.pack('<IiiHHIIiiII',size,w,h,1,bits,comp,sizeimg,2835,2835,clr,0)
def table(n): return b''.join(bytes([i,i,i,0]) for i in range(n))
def rows(w,h,seed=0): return bytes((seed+37*i)&255 for i in range(stride(w)*abs(h)))
def fileof(dib, entries):
    off=14+40+4*entries
    return b'BM'+struct.pack('<IHHI',14+len(dib),0,0,off)+dib
pics={
 'grey-4x4': (info(4,4)+table(256)+rows(4,4),256),
 'grey-3x2-padded': (info(3,2)+table(256)+rows(3,2,5),256),
 'topdown-4x4': (info(4,-4)+table(256)+rows(4,4,9),256),
 'rle8-4x2': (info(4,2,comp=1,sizeimg=0)+table(256)+bytes([4,7, 0,0, 2,9,0,2,3,4,5,0,0, 0,1]),256),
 'claims-rle-over-raw-rows': (info(4,4,comp=1)+table(256)+rows(4,4,3),256),
 'claims-bitfields-over-raw-rows': (info(4,4,comp=3)+table(256)+rows(4,4,3),256),
 'clrused-300': (info(4,4,clr=300)+table(256)+rows(4,4,1),256),
 'clrused-huge': (info(4,4,clr=305402420)+table(256)+rows(4,4,2),256),
 'clrused-16-short-table': (info(8,8,clr=16)+table(16)+rows(8,8,4),16),
 'claims-32767-square-in-1078-bytes': (info(32767,32767)+table(256),256),
 'cut-in-the-rows': (info(16,16)+table(256)+rows(16,16)[:100],256),
 'depth-24': (info(2,2,bits=24)+bytes(16),0),
 'os2-header': (struct.pack('<IHHHH',12,4,4,1,8)+table(256)[:768]+rows(4,4),0),
}
for name,(dib,entries) in pics.items():
    open(f'{root}/bmp/{name}.bmp','wb').write(fileof(dib,entries))
    open(f'{root}/paste/{name}.dib','wb').write(dib)
open(f'{root}/paste/too-short.dib','wb').write(info(4,4)[:20])

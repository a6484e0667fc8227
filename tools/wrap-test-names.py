#!/usr/bin/env python3
# Test programs compile their files several to a unit, so the names a test file declares for itself
# must not meet another file's. This puts everything after a test file's includes into a namespace
# named after the file (unity_<file name>). Run it on new test files:
#   tools/wrap-test-names.py tests/<sub>/<New>Test.cpp ...
# Files already wrapped are left alone; a file with code between its includes is reported, not changed.
import re,sys,os
def wrap(p):
    s=open(p).read()
    if 'namespace unity_' in s: return 'already'
    lines=s.split('\n')
    last=-1
    for i,l in enumerate(lines):
        if l.startswith('#include'): last=i
    if last<0: return 'noinclude'
    # code between includes?
    for l in lines[:last]:
        t=l.strip()
        if t and not (t.startswith('#') or t.startswith('//') or t.startswith('/*') or t.startswith('*')):
            return 'code-before-include: '+t[:60]
    # keep #if/#endif blocks of includes intact: insert after last include, but if inside #if, after matching #endif
    j=last+1
    depth=0
    for l in lines[:last+1]:
        if re.match(r'#\s*if',l): depth+=1
        elif re.match(r'#\s*endif',l): depth-=1
    while depth>0 and j<len(lines):
        if re.match(r'#\s*if',lines[j]): depth+=1
        elif re.match(r'#\s*endif',lines[j]): depth-=1
        j+=1
    stem=os.path.splitext(os.path.basename(p))[0]
    name='unity_'+stem
    lines.insert(j,'\nnamespace '+name+' {')
    body='\n'.join(lines).rstrip('\n')
    body+='\n\n} // namespace '+name+'\n'
    open(p,'w').write(body)
    return 'ok'
for p in sys.argv[1:]:
    r=wrap(p)
    if r!='ok': print(p,r)

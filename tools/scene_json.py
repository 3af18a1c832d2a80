"""Read and write scene files in the repository's compact layout (one line per component, nodes
indented), so that scripted edits keep diffs small.

    from scene_json import load, save
    scene = load('assets/scenes/1.json'); ...; save('assets/scenes/1.json', scene)
"""
import json


def dump(v, ind=0):
    sp = ' ' * ind
    if isinstance(v, dict) and "name" in v:
        parts = []
        for k, x in v.items():
            if k == "children":
                parts.append(f'{sp}  "children": [\n' + ',\n'.join(dump(c, ind + 4) for c in x) + f'\n{sp}  ]')
            elif k == "components":
                parts.append(f'{sp}  "components": [\n' + ',\n'.join(
                    f'{sp}    ' + json.dumps(c, ensure_ascii=False) for c in x) + f'\n{sp}  ]')
            else:
                parts.append(f'{sp}  {json.dumps(k)}: {json.dumps(x, ensure_ascii=False)}')
        return f'{sp}{{\n' + ',\n'.join(parts) + f'\n{sp}}}'
    return sp + json.dumps(v, ensure_ascii=False)


def load(path):
    with open(path, encoding='utf-8') as f:
        return json.load(f)


def save(path, scene):
    with open(path, 'w', encoding='utf-8') as f:
        if "nodes" in scene:
            f.write('{\n"nodes": [\n' + ',\n'.join(dump(n, 0) for n in scene["nodes"]) + '\n]\n}\n')
        else:
            f.write(dump(scene, 0) + '\n')


def find(nodes, name):
    """First node with this name, depth first."""
    for n in nodes:
        if n.get("name") == name:
            return n
        hit = find(n.get("children", []), name)
        if hit:
            return hit
    return None

import { describe, expect, it } from 'vitest';
import { normalizeNode, ROOT_ID, type MapDocument } from '../document';
import { n } from './core/operations/testTrees';
import { nodeOptionsOf } from './useSecurePanel';

describe('the secure panel\'s node choices', () => {
  it('name each node but the root by the text the map shows, without the lines that record its files', () => {
    const attached = '[Attachment: plan.pdf](attachment://f1)';
    const document: MapDocument = {
      version: 'tree',
      root: normalizeNode(
        n(ROOT_ID, [
          n('plain', { text: '  Harbour  ' }),
          n('withFile', { text: `Cranes\n${attached}` }),
          n('onlyFile', { text: attached }),
          n('twoLines', { text: `Berth\n${attached}\nnorth side` }),
          n('blank', { text: '' }),
        ]),
      ),
    };
    expect(nodeOptionsOf(document)).toEqual([
      { id: 'plain', label: 'Harbour' },
      { id: 'withFile', label: 'Cranes' },
      { id: 'onlyFile', label: 'Untitled node' },
      { id: 'twoLines', label: 'Berth\nnorth side' },
      { id: 'blank', label: 'Untitled node' },
    ]);
  });
});

import { createNode, type MapNode } from '../../workspace/document';

function node(text: string, extra: Partial<MapNode> = {}): MapNode {
  return createNode({ text, ...extra });
}

/** A map that sets every field some format carries, on several levels. */
export function fixtureMap(): MapNode {
  return node('Launch plan', {
    id: 'root',
    notes: 'Root note',
    color: '#7c3aed',
    children: [
      node('Research & <design> "quoted"', {
        notes: 'First line\nsecond line\n\nSecond paragraph with ]]> and & <b>',
        color: '#3b82f6',
        collapsed: true,
        side: 'left',
        icons: ['Star', 'Flag'],
        checked: true,
        progress: 50,
        startDate: '2025-03-01T09:30',
        endDate: '2025-03-14T17:00',
        tags: ['research', 'q1'],
        urls: [
          { url: 'https://example.com/a?b=1&c=2', label: 'Spec sheet' },
          { url: 'https://second.example/', label: '' },
        ],
        attachments: [
          {
            attachment_id: 'att-1',
            preview_attachment_id: null,
            name: 'brief.pdf',
            content_type: 'application/pdf',
            size_bytes: 2048,
            preview_content_type: null,
            uploaded_at: '2025-03-01T09:30:00.000Z',
          },
        ],
        children: [node('Interviews é 😀', { side: 'right', color: '#10b981' })],
      }),
      node('Build', {
        checked: false,
        progress: 0,
        side: 'right',
        children: [node('Backend', { urls: [{ url: 'https://api.example/', label: 'API' }] }), node('Frontend')],
      }),
    ],
  });
}

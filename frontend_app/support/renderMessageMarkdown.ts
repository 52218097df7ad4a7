import DOMPurify from 'dompurify';
import { Marked } from 'marked';

const ALLOWED_TAGS = [
  'p', 'br', 'strong', 'em', 'del', 'code', 'pre', 'blockquote', 'ul', 'ol', 'li',
  'h3', 'h4', 'h5', 'h6', 'a', 'hr', 'table', 'thead', 'tbody', 'tr', 'th', 'td',
];
const ALLOWED_ATTR = ['href', 'title'];

// A private instance: options set here never leak into other Markdown on the page.
const markdown = new Marked({ gfm: true, breaks: true, async: false });

/**
 * Message Markdown as HTML safe to insert: only the listed tags and attributes survive, script
 * addresses are dropped by DOMPurify, and every link opens in a new window without the opener.
 */
export function renderMessageMarkdown(text: string): string {
  const html = markdown.parse(text) as string;
  // An inert template: nothing in it loads or runs while the links are marked.
  const holder = document.createElement('template');
  holder.innerHTML = DOMPurify.sanitize(html, { ALLOWED_TAGS, ALLOWED_ATTR });
  for (const link of holder.content.querySelectorAll('a')) {
    link.setAttribute('target', '_blank');
    link.setAttribute('rel', 'noopener noreferrer nofollow');
  }
  return holder.innerHTML;
}

import './messageMarkdown.css';
import { renderMessageMarkdown } from './renderMessageMarkdown';

/** Message Markdown rendered and cleaned; the only place its HTML enters the page. */
export function MessageMarkdown({ text, className = '' }: { text: string; className?: string }) {
  return <div className={`message-markdown text-sm ${className}`} dangerouslySetInnerHTML={{ __html: renderMessageMarkdown(text) }} />;
}

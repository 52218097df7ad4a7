import { WidgetType, type EditorView } from '@codemirror/view';

/** A task marker "[ ]" / "[x]" shown as a checkbox; pressing it flips the state character. */
export class TaskCheckboxWidget extends WidgetType {
  constructor(
    readonly checked: boolean,
    /** Position of the "[". */
    readonly position: number,
  ) {
    super();
  }

  override eq(other: TaskCheckboxWidget): boolean {
    return other.checked === this.checked && other.position === this.position;
  }

  toDOM(view: EditorView): HTMLElement {
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.className = 'mm-cm-task';
    box.checked = this.checked;
    box.addEventListener('mousedown', (event) => {
      event.preventDefault();
      const at = this.position + 1;
      view.dispatch({ changes: { from: at, to: at + 1, insert: this.checked ? ' ' : 'x' }, userEvent: 'input' });
    });
    return box;
  }

  override ignoreEvent(): boolean {
    return true;
  }
}

/** A note picture: the resolved address as an image, or a dashed "Image unavailable" box. */
export class NoteImageWidget extends WidgetType {
  constructor(
    readonly address: string,
    readonly alt: string,
  ) {
    super();
  }

  override eq(other: NoteImageWidget): boolean {
    return other.address === this.address && other.alt === this.alt;
  }

  toDOM(): HTMLElement {
    const wrap = document.createElement('span');
    wrap.className = 'mm-cm-image-wrap';
    if (this.address) {
      const image = document.createElement('img');
      image.className = 'mm-cm-image';
      image.src = this.address;
      image.alt = this.alt;
      wrap.append(image);
    } else {
      const missing = document.createElement('span');
      missing.className = 'mm-cm-image-missing';
      missing.textContent = this.alt ? `Image unavailable: ${this.alt}` : 'Image unavailable';
      wrap.append(missing);
    }
    return wrap;
  }
}

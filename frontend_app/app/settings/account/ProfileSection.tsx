import { useEffect, useState, type ChangeEvent } from 'react';
import { authApi, type Profile } from '../../../accounts/authApi';
import { EMAIL_HINT, failureText, isAcceptableEmail } from '../fieldRules';
import { SETTINGS_BUTTON, SETTINGS_HEADING, SETTINGS_INPUT, SETTINGS_SECTION } from '../settingsStyles';

type Editable = Pick<Profile, 'first_name' | 'last_name' | 'email'>;
const EMPTY: Editable = { first_name: '', last_name: '', email: '' };

const trimmed = (fields: Editable): Editable => ({
  first_name: fields.first_name.trim(),
  last_name: fields.last_name.trim(),
  email: fields.email.trim(),
});

/** The account's name and contact address at the service; the user name itself stays as it is. */
export function ProfileSection() {
  const [username, setUsername] = useState('');
  const [loaded, setLoaded] = useState<Editable>(EMPTY);
  const [fields, setFields] = useState<Editable>(EMPTY);
  const [error, setError] = useState('');
  const [saving, setSaving] = useState(false);
  const [saved, setSaved] = useState(false);

  useEffect(() => {
    let current = true;
    authApi
      .getProfile()
      .then((profile) => {
        if (!current) return;
        const editable = { first_name: profile.first_name ?? '', last_name: profile.last_name ?? '', email: profile.email ?? '' };
        setUsername(profile.username);
        setLoaded(editable);
        setFields(editable);
      })
      .catch((failure: unknown) => {
        if (current) setError(failureText(failure, 'Could not load the profile.'));
      });
    return () => {
      current = false;
    };
  }, []);

  const wanted = trimmed(fields);
  const changed = (Object.keys(wanted) as (keyof Editable)[]).some((key) => wanted[key] !== loaded[key]);
  const emailOk = isAcceptableEmail(fields.email);

  const edit = (key: keyof Editable) => (event: ChangeEvent<HTMLInputElement>) => {
    setSaved(false);
    setFields({ ...fields, [key]: event.target.value });
  };

  async function save() {
    setSaving(true);
    setError('');
    try {
      const profile = await authApi.updateProfile(wanted);
      const editable = { first_name: profile.first_name ?? '', last_name: profile.last_name ?? '', email: profile.email ?? '' };
      setLoaded(editable);
      setFields(editable);
      setSaved(true);
    } catch (failure) {
      setError(failureText(failure, 'Could not save the profile.'));
    } finally {
      setSaving(false);
    }
  }

  return (
    <section className={SETTINGS_SECTION} aria-label="Profile">
      <h3 className={SETTINGS_HEADING}>Profile</h3>
      <p className="text-slate-300">
        Signed in as <strong className="text-white">{username}</strong>
      </p>
      <div className="grid gap-2 sm:grid-cols-2">
        <input className={SETTINGS_INPUT} aria-label="First name" placeholder="First name" value={fields.first_name} onChange={edit('first_name')} />
        <input className={SETTINGS_INPUT} aria-label="Last name" placeholder="Last name" value={fields.last_name} onChange={edit('last_name')} />
      </div>
      <input
        className={SETTINGS_INPUT}
        type="email"
        aria-label="Email"
        placeholder="you@example.com"
        value={fields.email}
        onChange={edit('email')}
      />
      {!emailOk && <p className="text-amber-300">{EMAIL_HINT}</p>}
      {error && (
        <p role="alert" className="text-red-400">
          {error}
        </p>
      )}
      <div className="flex items-center gap-3">
        <button type="button" className={SETTINGS_BUTTON} disabled={!changed || !emailOk || saving} onClick={() => void save()}>
          {saving ? 'Saving…' : 'Save'}
        </button>
        {saved && <span className="text-emerald-300">Profile saved.</span>}
      </div>
      <p className="text-xs text-slate-500">
        The user name cannot be changed here. The email is the account&apos;s contact address.
      </p>
    </section>
  );
}
